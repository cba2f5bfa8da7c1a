# Writes OUT: the template image BMP as a byte array and the demo kit table as text, for the
# command-line tool. Run as: cmake -DBMP=... -DKITS=... -DOUT=... -P gen_embedded.cmake
file(READ "${BMP}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(READ "${KITS}" kits)
set(text "// Generated; do not edit.\ninline constexpr unsigned char kEmbeddedTemplate[] = {\n${bytes}\n};\n")
string(APPEND text "inline constexpr char kEmbeddedDemoKits[] = R\"paletas_kits(${kits})paletas_kits\";\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
