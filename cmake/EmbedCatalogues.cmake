# Writes OUTPUT, a C++ source that holds the compiled catalogue (msgfmt) of each language in
# LANGUAGES (parted by ';'), from PO_DIR/LL.po, so that the pages can be written in a tree's
# language whatever locales the machine has. Run with cmake -P.
set(arrays "")
set(entries "")
foreach(language IN LISTS LANGUAGES)
    set(mo ${OUTPUT}.${language}.mo)
    execute_process(COMMAND ${MSGFMT} --check -o ${mo} ${PO_DIR}/${language}.po
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "msgfmt failed on ${PO_DIR}/${language}.po")
    endif()
    file(READ ${mo} bytes HEX)
    file(REMOVE ${mo})
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(APPEND arrays "constexpr unsigned char Catalogue_${language}[] = {${bytes}};\n")
    string(APPEND entries "    {\"${language}\", Catalogue_${language}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Written by cmake/EmbedCatalogues.cmake from po/.\n"
    "#include \"base/PageCatalogue.h\"\n\nnamespace sarnaby::base {\n\nnamespace {\n"
    "${arrays}constexpr BuiltInCatalogue Catalogues[] = {\n${entries}};\n} // namespace\n\n"
    "std::span<const BuiltInCatalogue> BuiltInCatalogues() {\n    return Catalogues;\n}\n\n"
    "} // namespace sarnaby::base\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
