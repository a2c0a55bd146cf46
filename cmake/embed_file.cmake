# Writes a C++ source that carries a file's bytes, so a library holds its own
# resources: cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=x.h -DNAMESPACE=ns
# -DFUNCTION=name -P embed_file.cmake. The function returns a string_view of
# the bytes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}: do not edit.\n"
"#include \"${HEADER}\"\n\n"
"namespace ${NAMESPACE} {\n"
"namespace {\n"
"const unsigned char kBytes[${size}] = {\n    ${bytes}\n};\n"
"}  // namespace\n\n"
"std::string_view ${FUNCTION}() { return {reinterpret_cast<const char*>(kBytes), sizeof kBytes}; }\n\n"
"}  // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
