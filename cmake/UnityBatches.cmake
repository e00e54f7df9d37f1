# Unity batches: a target's own .cpp files compiled a few at a time, each batch one translation
# unit that includes them. Nearly all of a file's compile time is JUCE's headers, so a batch of
# eight costs little more than one file. The batch files include the sources by paths relative
# to themselves, so that the compiler cache finds the same batch in every clone of the project.
#
# ORVANE_UNITY_BATCH_SIZE=1 compiles every file on its own (quicker to rebuild after a one-file
# edit, and what the static analysers want).
set(ORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Own .cpp files per compiled batch (1: each file alone)")

# orvane_unity_batches(<output variable> <batch name> <files...>)
# Sets the output variable to the batch files for the given sources (headers pass through), or
# to the sources themselves when batching is off.
function(orvane_unity_batches output name)
    set(sources "")
    set(others "")
    foreach(file IN LISTS ARGN)
        get_filename_component(file "${file}" ABSOLUTE)
        if(file MATCHES "\\.cpp$")
            list(APPEND sources "${file}")
        else()
            list(APPEND others "${file}")
        endif()
    endforeach()

    if(ORVANE_UNITY_BATCH_SIZE LESS_EQUAL 1)
        set(${output} ${sources} ${others} PARENT_SCOPE)
        return()
    endif()

    list(SORT sources)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/unity")
    set(batches "")
    set(content "")
    set(count 0)
    set(number 0)
    list(LENGTH sources total)
    foreach(file IN LISTS sources)
        file(RELATIVE_PATH relative "${folder}" "${file}")
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR count "${count} + 1")
        math(EXPR total "${total} - 1")
        if(count EQUAL ORVANE_UNITY_BATCH_SIZE OR total EQUAL 0)
            math(EXPR number "${number} + 1")
            set(batch "${folder}/${name}_${number}.cpp")
            # Written only when it changes, so a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT "${batch}" CONTENT "${content}" @ONLY)
            list(APPEND batches "${batch}")
            set(content "")
            set(count 0)
        endif()
    endforeach()

    # The batch files depend on the sources they include; headers and sources stay listed for IDEs.
    set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
    set(${output} ${batches} ${sources} ${others} PARENT_SCOPE)
endfunction()
