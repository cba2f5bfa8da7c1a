"""The game file's blocks of team records, for the Wine scripts that read colour words from the
file's bytes: where a team's slot word stands in the file."""

# The three blocks of team records: file offset, length, offset in the team table.
BLOCKS = [(296386, 2448, 0), (299770, 476, 2448), (296092, 102, 2924)]


def word_at(team, slot):
    """The file offset of the word of `slot` (0..14) of `team` (1..89)."""
    at = (team - 1) * 34 + 2 * slot
    for file_offset, length, table_offset in BLOCKS:
        if table_offset <= at < table_offset + length:
            return file_offset + at - table_offset
    raise ValueError(team)
