// The grid of a group's fixtures as a picture, small enough for a forum post: a row a home side, a
// column an away side, each cell the two players as they meet (the home side in its first kit on
// the left, the away side in what it wears on the right) in the vision asked for (normal vision
// when every vision is asked for at once), with the away side's choice written under them. A
// fixture that no choice clears has a border of yellow and black stripes, which every vision and a
// black-and-white screen show, and "none" under it.
//
// The players are drawn a pixel a template pixel (half the preview's size), cut to the template's
// player and ball.
#pragma once

#include <string>
#include <vector>

#include "formats/image.h"
#include "kit/kit_record.h"
#include "table/fixtures.h"
#include "table/picture.h"

namespace table {

// Where a cell lies: the fixture of home side `row` against away side `column` (their places in
// the group), its players and its stripes above the line that says the choice.
struct GridCell {
  int left, top, width, height;
  int home_left, away_left, players_top;  // where each player's picture starts
  int template_left, template_top;        // the template's pixel drawn there
};
GridCell grid_cell(const Template& base, const std::vector<int>& sides, int row, int column);

// `fixtures` are group_fixtures of `sides` in `table` by `rule`.
formats::Image fixtures_grid(const Template& base, const kit::TeamTable& table,
                             const std::vector<int>& sides, const std::vector<Fixture>& fixtures,
                             const Rule& rule);

std::string fixtures_png(const Template& base, const kit::TeamTable& table,
                         const std::vector<int>& sides, const std::vector<Fixture>& fixtures,
                         const Rule& rule);

}  // namespace table
