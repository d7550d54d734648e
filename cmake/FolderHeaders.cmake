# Headers are included by their folder's name ("serial/serialport.h"), and only where the library
# is linked: each library's include root is a folder of its own in the build tree that holds one
# link, named after the library's folder, to that folder. A target that does not link the library
# cannot find its headers, so the build keeps the map of ARCHITECTURE.md: a library links PRIVATE
# what it may use, and nothing reaches further through it.
# FOLDER names the headers' folder where it is not the current source folder.
function(pendrak_folder_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "")
    if(NOT arg_FOLDER)
        set(arg_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    get_filename_component(name ${arg_FOLDER} NAME)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${arg_FOLDER} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
