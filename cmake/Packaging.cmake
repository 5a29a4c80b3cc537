# Files installed with the program for the shell and the desktop: the manual page, bash
# completion and the AppStream entry.

# One release date for the AppStream entry and the manual page's footer:
# SOURCE_DATE_EPOCH when set, else now.
string(TIMESTAMP SARNABY_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SARNABY_RELEASE_EPOCH "%s" UTC)

set(SARNABY_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)

# Compresses Input into Output as Debian wants it: best compression, no name or time stamp.
function(sarnaby_gzip Input Output)
    add_custom_command(OUTPUT ${Output}
        COMMAND gzip -9nc ${Input} > ${Output}
        DEPENDS ${Input}
        VERBATIM)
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
endif()

install(FILES ${PROJECT_SOURCE_DIR}/assets/sarnaby.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sarnaby)

if(SARNABY_GUI)
    set(SARNABY_APPSTREAM_ID com.brisquel.sarnaby)
    configure_file(${PROJECT_SOURCE_DIR}/assets/sarnaby.metainfo.xml.in
                   ${SARNABY_PACKAGE_BUILD_DIR}/${SARNABY_APPSTREAM_ID}.metainfo.xml @ONLY)
    install(FILES ${SARNABY_PACKAGE_BUILD_DIR}/${SARNABY_APPSTREAM_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
