# The engine's CPU benchmark (bench/engine_bench.sh runs it on a generated 10-minute track).
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE varnola_engine PkgConfig::MPG123 Qt6::Core)
# Seeks through the real engine while bench/transitions.sh records the sound server.
add_executable(seek_probe ${CMAKE_CURRENT_LIST_DIR}/seek_probe.cpp)
target_link_libraries(seek_probe PRIVATE varnola_engine Qt6::Core)
