# What a program above the stages links: the stages of the headers it includes, with all they
# use. The tests (tests/CMakeLists.txt) and the fuzz targets (fuzz/CMakeLists.txt) link so, to
# show that each stage stands alone. The stages are those of src/CMakeLists.txt, in the global
# property SARNABY_STAGES.

# The stage whose folder of src/ is Folder, or "" when none is.
function(sarnaby_stage_of_folder folder out)
    get_property(stages GLOBAL PROPERTY SARNABY_STAGES)
    set(found "")
    foreach(stage ${stages})
        get_target_property(stage_folder ${stage} SARNABY_FOLDER)
        if(stage_folder STREQUAL folder)
            set(found ${stage})
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The libraries given and every library they use, directly or through the stages they use.
function(sarnaby_closure out)
    get_property(stages GLOBAL PROPERTY SARNABY_STAGES)
    set(closure "")
    foreach(library ${ARGN})
        list(APPEND closure ${library})
        if(library IN_LIST stages)
            get_target_property(uses ${library} SARNABY_USES)
            sarnaby_closure(below ${uses})
            list(APPEND closure ${below})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES closure)
    set(${out} "${closure}" PARENT_SCOPE)
endfunction()

# The stages that the headers (as included: "scan/FileMask.h") belong to, with all they use.
function(sarnaby_stages_of_headers out)
    set(stages "")
    foreach(header ${ARGN})
        get_filename_component(folder ${header} DIRECTORY)
        sarnaby_stage_of_folder("${folder}" stage)
        list(APPEND stages ${stage})
    endforeach()
    sarnaby_closure(closure ${stages})
    set(${out} "${closure}" PARENT_SCOPE)
endfunction()

# The headers that the files include with quotes, as written.
function(sarnaby_quoted_includes out)
    set(lines "")
    foreach(file ${ARGN})
        file(STRINGS ${file} included REGEX "^#include \"")
        list(APPEND lines ${included})
    endforeach()
    list(TRANSFORM lines REPLACE "^#include \"([^\"]*)\".*" "\\1" OUTPUT_VARIABLE headers)
    list(REMOVE_DUPLICATES headers)
    set(${out} "${headers}" PARENT_SCOPE)
endfunction()
