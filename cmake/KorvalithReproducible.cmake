# Windows programs that are the same bytes from every build of one commit, wherever and
# whenever it runs: no link time in the PE header, and no folder of the source or of the build
# in what the compiler records (__FILE__, debug information). The build folder is mapped last,
# so that it wins for a build folder inside the source folder.
add_link_options(-Wl,--no-insert-timestamp)
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
# What a user runs carries no symbols: a third of the size, and nothing of the build machine.
add_link_options($<$<CONFIG:Release>:-s>)
