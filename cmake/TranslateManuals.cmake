# Translates the manual page in the work folder Work (sarnaby.1, from
# scripts/manual-master.sh) with po/man/po4a.cfg into each of Languages (joined by commas),
# fills in its @NAME@ fields, given by -D, and writes it gzipped as Debian wants it, into
# Pages/LL/sarnaby.1.gz. po4a writes no page for a catalogue that does not translate every
# paragraph: that language is then left out with a warning. Run from the source folder:
#   cmake -DPo4a=... -DWork=... -DPages=... -DLanguages=de,... -D<field>=... -P TranslateManuals.cmake
string(REPLACE "," ";" Languages "${Languages}")
foreach(language ${Languages})
    file(REMOVE ${Work}/${language}/sarnaby.1)
endforeach()
execute_process(COMMAND ${Po4a} --no-update --force --srcdir=${Work} --destdir=${Work}
                        po/man/po4a.cfg
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "po4a failed on po/man/po4a.cfg")
endif()
foreach(language ${Languages})
    set(page ${Pages}/${language}/sarnaby.1)
    if(EXISTS ${Work}/${language}/sarnaby.1)
        configure_file(${Work}/${language}/sarnaby.1 ${page} @ONLY)
        execute_process(COMMAND gzip -9nc ${page} OUTPUT_FILE ${page}.gz COMMAND_ERROR_IS_FATAL ANY)
    else()
        file(REMOVE ${page} ${page}.gz)
        message(WARNING "po/man/${language}.po does not translate every paragraph of the manual "
                        "page, which is left out in that language: run scripts/update-po.sh "
                        "and translate what it marks")
    endif()
endforeach()
file(TOUCH ${Work}/translated.stamp)
