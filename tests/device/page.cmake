# The FILE/TRANSFER page inside a real main window, with the simulated
# controller behind the HID port where the page talks to a device.
if(TARGET kzp_app AND TARGET kzp_sim)
  add_executable(trn_page_tests
    ${CMAKE_CURRENT_LIST_DIR}/TransferPageTest.cpp
  )
  target_link_libraries(trn_page_tests PRIVATE kzp_app kzp_sim kzp_qt_test_main)
  gtest_discover_tests(trn_page_tests DISCOVERY_MODE PRE_TEST)
endif()
