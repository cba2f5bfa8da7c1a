#include "table/clash_fix.h"

#include <climits>

#include "kit/colour.h"

namespace table {
namespace {

constexpr int kColours = 1 << 15;  // every red, green and blue on the game's levels
constexpr uint16_t kColourBits = 0x7FFF;

std::vector<Seen> seen_table(Vision vision) {
  std::vector<Seen> seen(kColours);
  for (int colour = 0; colour < kColours; ++colour)
    seen[colour] = seen_colour(uint16_t(colour), vision);
  return seen;
}

// Every colour as a viewer with `vision` sees it, by its word with bit 15 clear: made once, as
// the vision's simulation costs some powers a colour.
const std::vector<Seen>& every_colour_seen(Vision vision) {
  switch (vision) {
    case Vision::kDeutan: {
      static const std::vector<Seen> deutan = seen_table(Vision::kDeutan);
      return deutan;
    }
    case Vision::kProtan: {
      static const std::vector<Seen> protan = seen_table(Vision::kProtan);
      return protan;
    }
    case Vision::kNormal:
      break;
  }
  static const std::vector<Seen> normal = seen_table(Vision::kNormal);
  return normal;
}

// The change from `a` to `b` as the preview shows them: their levels' distance, squared (exact).
int levels_changed(uint16_t a, uint16_t b) {
  const kit::Components x = kit::decode_word(a), y = kit::decode_word(b);
  const int red = x.red - y.red, green = x.green - y.green;
  const int blue = (x.blue & kit::kLevelMax) - (y.blue & kit::kLevelMax);
  return red * red + green * green + blue * blue;
}

struct Candidate {
  int change = INT_MAX;
  int side = 0;  // 0 for the finding's second slot, 1 for its first
  double margin = 0;
  Place place = {0, 0};
  uint16_t word = 0;
};

// The order of the header: least change, the second slot, the larger margin, the lower word.
bool better(const Candidate& a, const Candidate& b) {
  if (a.change != b.change) return a.change < b.change;
  if (a.side != b.side) return a.side < b.side;
  if (a.margin != b.margin) return a.margin > b.margin;
  return a.word < b.word;
}

// The two slots a clash finding measured.
std::pair<Place, Place> clash_places(const Finding& f) {
  if (f.kind == Finding::Kind::kShirtAndPants)
    return {{f.team, kit::kShirt1}, {f.team, kit::kPants1}};
  return {{f.team, kit::kShirt1}, {f.other_team, kit::kShirt1}};
}

// The colours a new colour must clear in one vision, as that vision sees them.
struct Measure {
  const std::vector<Seen>* seen;
  std::vector<Seen> must_clear;
};

bool clears(const std::vector<Measure>& measures, int colour, double threshold) {
  for (const Measure& m : measures)
    for (const Seen& other : m.must_clear)
      if (seen_distance((*m.seen)[colour], other) < threshold) return false;
  return true;
}

// Keeps in `best` the best colour for `place` that clears `against`, and every other colour the
// rule measures `place` against that its colour clears now: in `vision`, and in normal vision too.
void search(const kit::TeamTable& table, Place place, Place against, int side, double threshold,
            Vision vision, Candidate& best) {
  const uint16_t old_word = kit::slot_word(table, place.team, place.slot);
  const auto colour_of = [&](Place p) {
    return kit::slot_word(table, p.team, p.slot) & kColourBits;
  };
  std::vector<Vision> visions = {vision};
  if (vision != Vision::kNormal) visions.push_back(Vision::kNormal);
  std::vector<Measure> measures;
  for (Vision v : visions) {
    Measure m{&every_colour_seen(v), {}};
    m.must_clear.push_back((*m.seen)[colour_of(against)]);
    for (const Place& p : measured_with(place)) {
      const Seen& colour = (*m.seen)[colour_of(p)];
      if ((p.team != against.team || p.slot != against.slot) &&
          seen_distance((*m.seen)[old_word & kColourBits], colour) >= threshold)
        m.must_clear.push_back(colour);
    }
    measures.push_back(m);
  }
  for (int colour = 0; colour < kColours; ++colour) {
    const uint16_t word = uint16_t(colour | (old_word & kit::kBit15));
    Candidate c;
    c.change = levels_changed(old_word, word);
    if (c.change > best.change) continue;  // the cheap test first: most colours change more
    if (!clears(measures, colour, threshold)) continue;
    c.margin = seen_distance((*measures[0].seen)[colour], measures[0].must_clear[0]);
    c.side = side;
    c.place = place;
    c.word = word;
    if (better(c, best)) best = c;
  }
}

// Whether `f` still holds in `table`: the bit is still set, the two slots still too close.
bool holds(const kit::TeamTable& table, const Finding& f, double threshold, Vision vision) {
  if (f.kind == Finding::Kind::kBit15)
    return (kit::slot_word(table, f.team, f.slot) & kit::kBit15) != 0;
  const auto [a, b] = clash_places(f);
  return colour_distance(kit::slot_word(table, a.team, a.slot),
                         kit::slot_word(table, b.team, b.slot), vision) < threshold;
}

}  // namespace

std::optional<Change> suggest_fix(const kit::TeamTable& table, const Finding& finding,
                                  double threshold, Vision vision) {
  if (!holds(table, finding, threshold, vision)) return std::nullopt;
  if (finding.kind == Finding::Kind::kBit15) {
    const uint16_t word = kit::slot_word(table, finding.team, finding.slot);
    return Change{finding.team, finding.slot, word, uint16_t(word & kColourBits)};
  }
  const auto [first, second] = clash_places(finding);
  Candidate best;
  search(table, second, first, 0, threshold, vision, best);
  search(table, first, second, 1, threshold, vision, best);
  if (best.change == INT_MAX) return std::nullopt;
  return Change{best.place.team, best.place.slot,
                kit::slot_word(table, best.place.team, best.place.slot), best.word};
}

FixedTable fix_table(const kit::TeamTable& table, double threshold, Vision vision) {
  kit::TeamTable fixed = table;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Finding& finding : check_table(fixed, threshold, vision)) {
      const std::optional<Change> fix = suggest_fix(fixed, finding, threshold, vision);
      if (!fix) continue;
      kit::set_slot_word(fixed, fix->team, fix->slot, fix->after);
      changed = true;
    }
  }
  return {new_words(changes_between(table, fixed)), check_table(fixed, threshold, vision)};
}

}  // namespace table
