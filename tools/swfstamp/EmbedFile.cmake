# Writes OUTPUT, a C++ source defining stamp::defaultIcon() over the bytes of INPUT.
# Run as: cmake -DINPUT=... -DOUTPUT=... -P EmbedFile.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT} at build time.\n"
    "#include \"StampIcon.h\"\n\n"
    "namespace stamp {\n"
    "namespace {\n"
    "constexpr uint8_t kBytes[${size}] = {\n    ${bytes}\n};\n"
    "}  // namespace\n\n"
    "std::span<const uint8_t> defaultIcon() { return kBytes; }\n\n"
    "}  // namespace stamp\n")
