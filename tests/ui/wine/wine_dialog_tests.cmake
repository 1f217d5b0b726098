# The real dialogs of kestro.exe under Wine, on the display of the fixture test_run (Windows
# builds only), driven by a Windows program of our own that compares the live controls with the
# templates of the resource script.
set(ui_driver_templates_cpp ${CMAKE_CURRENT_BINARY_DIR}/dialog_templates.cpp)
kestro_generate_dialog_templates(${ui_driver_templates_cpp})

add_executable(ui_dialog_driver ${CMAKE_CURRENT_SOURCE_DIR}/wine/dialog_driver.cpp
                                ${ui_driver_templates_cpp})
target_link_libraries(ui_dialog_driver PRIVATE kestro_options shell32 user32)
target_link_options(ui_dialog_driver PRIVATE -mconsole -municode)

kestro_add_python_test(NAME ui_wine_dialogs
    SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/wine/wine_dialogs_test.py
    ARGS $<TARGET_FILE:kestro> $<TARGET_FILE:ui_dialog_driver> $<TARGET_FILE:wine_registry>
         ${KESTRO_SUPPORT_MAILBOX})
# Alone (its windows answer in bounded time), and first (COST): nothing waits for it at the end.
set_tests_properties(ui_wine_dialogs PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE COST 100)
