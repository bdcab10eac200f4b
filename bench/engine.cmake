# The valuation engine beside its literal form, the floor of work no exact
# valuation avoids, and the discount-curve tabulation beside its own floor.
if(NOT TARGET literal_pricer)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/oracle ${CMAKE_CURRENT_BINARY_DIR}/literal_pricer)
endif()
add_executable(engine_benchmarks ${CMAKE_CURRENT_LIST_DIR}/coupon_debt_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/risky_zero_price_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/discount_curve_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/batch_file_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/normal_cdf_row_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/converged_probability_bench.cpp)
target_link_libraries(engine_benchmarks PRIVATE pricer_commands discount_sum_engine literal_pricer
                                                benchmark::benchmark_main)

# The literal stored form as a whole process, beside brevant-cli.
add_executable(literal-stored-form ${CMAKE_CURRENT_LIST_DIR}/literal_stored_form.cpp)
target_link_libraries(literal-stored-form PRIVATE literal_pricer number_text)

# The risk figures against single valuations.
add_executable(sensitivities_benchmarks ${CMAKE_CURRENT_LIST_DIR}/sensitivities_bench.cpp)
target_link_libraries(sensitivities_benchmarks PRIVATE pricer_sensitivities pricer_portfolio benchmark::benchmark_main)
