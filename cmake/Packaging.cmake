# The Debian package (scripts/package.sh): the manual page, the AppStream entry, bash
# completion and the documents Debian asks for, installed by `cmake --install` too, and
# CPack's settings for `cpack -G DEB`.

set(SARNABY_PACKAGE_MAINTAINER "Sarnaby maintainers <sarnaby@brisquel.example>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# One release date for the changelog, the AppStream entry and the manual page's footer:
# SOURCE_DATE_EPOCH when set (scripts/package.sh takes the last commit's time), else now.
string(TIMESTAMP SARNABY_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SARNABY_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP SARNABY_RELEASE_EPOCH "%s" UTC)

set(SARNABY_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)

# Compresses Input into Output as Debian wants it: best compression, no name or time stamp.
function(sarnaby_gzip Input Output)
    add_custom_command(OUTPUT ${Output}
        COMMAND gzip -9nc ${Input} > ${Output}
        DEPENDS ${Input}
        VERBATIM)
endfunction()

# The manual page in each language of po/man (po4a, see scripts/update-po.sh), where po4a is
# installed: cmake/TranslateManuals.cmake translates the English page of
# scripts/manual-master.sh. A language whose catalogue lags behind the English page is left
# out with a warning, so that an edit of the English page never breaks the build;
# TranslatedManualTest and scripts/update-po.sh --check then fail until it is translated.
function(sarnaby_translated_manuals)
    find_program(SARNABY_PO4A po4a)
    if(NOT SARNABY_PO4A)
        message(STATUS "po4a not found: the manual page is built in English only")
        return()
    endif()
    set(work ${SARNABY_PACKAGE_BUILD_DIR}/man)
    add_custom_command(OUTPUT ${work}/sarnaby.1
        COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
        COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/manual-master.sh > ${work}/sarnaby.1
        DEPENDS ${PROJECT_SOURCE_DIR}/doc/sarnaby.1.scd.in ${PROJECT_SOURCE_DIR}/scripts/manual-master.sh
        VERBATIM)
    file(GLOB catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/man/*.po)
    set(languages)
    set(pages)
    foreach(catalogue ${catalogues})
        get_filename_component(language ${catalogue} NAME_WE)
        list(APPEND languages ${language})
        set(page ${SARNABY_PACKAGE_BUILD_DIR}/${language}/sarnaby.1.gz)
        list(APPEND pages ${page})
        install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1 OPTIONAL)
    endforeach()
    string(REPLACE ";" "," languages "${languages}")
    add_custom_command(OUTPUT ${work}/translated.stamp
        COMMAND ${CMAKE_COMMAND} -DPo4a=${SARNABY_PO4A} -DWork=${work}
                -DPages=${SARNABY_PACKAGE_BUILD_DIR} -DLanguages=${languages}
                -DPROJECT_VERSION=${PROJECT_VERSION}
                -DSARNABY_RELEASE_DATE=${SARNABY_RELEASE_DATE}
                -DSARNABY_MANUAL_PROGRAM_DIR=${SARNABY_MANUAL_PROGRAM_DIR}
                -P ${PROJECT_SOURCE_DIR}/cmake/TranslateManuals.cmake
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        DEPENDS ${work}/sarnaby.1 ${catalogues} ${PROJECT_SOURCE_DIR}/po/man/po4a.cfg
                ${PROJECT_SOURCE_DIR}/cmake/TranslateManuals.cmake
        COMMENT "Translating the manual page"
        VERBATIM)
    add_custom_target(sarnaby_translated_manuals ALL DEPENDS ${work}/translated.stamp)
    if(SARNABY_TESTS)
        add_test(NAME TranslatedManualTest
                 COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/TranslatedManualTest.sh
                         ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1 ${pages})
    endif()
endfunction()

# The manual page sarnaby(1), written for scdoc.
option(SARNABY_MANUAL "Build and install the manual page (needs scdoc)" ON)
if(SARNABY_MANUAL)
    find_program(SARNABY_SCDOC scdoc REQUIRED)
    set(SARNABY_MANUAL_PROGRAM_DIR ${CMAKE_INSTALL_PREFIX}/${SARNABY_INSTALL_DIR})
    configure_file(${PROJECT_SOURCE_DIR}/doc/sarnaby.1.scd.in
                   ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1.scd @ONLY)
    add_custom_command(OUTPUT ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SARNABY_RELEASE_EPOCH}
                ${SARNABY_SCDOC} < ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1.scd
                > ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1
        DEPENDS ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1.scd
        COMMENT "Writing the manual page"
        VERBATIM)
    sarnaby_gzip(${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1 ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1.gz)
    add_custom_target(sarnaby_manual ALL DEPENDS ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1.gz)
    install(FILES ${SARNABY_PACKAGE_BUILD_DIR}/sarnaby.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    sarnaby_translated_manuals()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/assets/sarnaby-watch@.service
        DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)
install(FILES ${PROJECT_SOURCE_DIR}/assets/sarnaby.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sarnaby)

if(SARNABY_GUI)
    set(SARNABY_APPSTREAM_ID com.brisquel.sarnaby)
    configure_file(${PROJECT_SOURCE_DIR}/assets/sarnaby.metainfo.xml.in
                   ${SARNABY_PACKAGE_BUILD_DIR}/${SARNABY_APPSTREAM_ID}.metainfo.xml @ONLY)
    install(FILES ${SARNABY_PACKAGE_BUILD_DIR}/${SARNABY_APPSTREAM_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Debian's documents: the copyright file and a changelog of the one version above.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
               ${SARNABY_PACKAGE_BUILD_DIR}/changelog @ONLY)
sarnaby_gzip(${SARNABY_PACKAGE_BUILD_DIR}/changelog ${SARNABY_PACKAGE_BUILD_DIR}/changelog.gz)
add_custom_target(sarnaby_changelog ALL DEPENDS ${SARNABY_PACKAGE_BUILD_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${SARNABY_PACKAGE_BUILD_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sarnaby)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sarnaby)
set(CPACK_PACKAGE_VENDOR "Brisquel Software")
set(CPACK_PACKAGE_CONTACT ${SARNABY_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "index pages for the HTML pages on your disks")
set(CPACK_PACKAGE_DESCRIPTION "\
Sarnaby walks a directory tree and writes into each directory an index page,
_dir.htm, that lists the HTML pages there with their titles, sizes, dates and
kinds, and links the index pages of the sub-directories, each of which links
back up.

It has a desktop window, runs batches from its command line, and has a console
mode for scripts and machines without a display.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from dpkg-shlibdeps; by hand only the opener that Start Browser runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS xdg-utils)
# Qt's translations word the message boxes' own buttons in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
