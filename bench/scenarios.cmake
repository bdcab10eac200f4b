# A book under scenarios on all cores against the ideal, and the book
# window's first rows and keystrokes while it values.
add_executable(scenario_benchmarks ${CMAKE_CURRENT_LIST_DIR}/scenarios_bench.cpp)
target_link_libraries(scenario_benchmarks PRIVATE pricer_scenarios pricer_portfolio sample_book
                                                  benchmark::benchmark_main)
