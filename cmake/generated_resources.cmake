# Resources made by the build itself, appended to KV_GENERATED_RESOURCES.
#
# "userguide": the user guide, docs/userguide.md rendered to PDF by a small
# Qt tool (on the offscreen platform, so no display is needed). Qt is only a
# build tool here: the core links nothing of it, it embeds the PDF bytes.
if(KV_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(kv_make_userguide ${CMAKE_SOURCE_DIR}/tools/make_userguide_pdf.cpp)
  target_link_libraries(kv_make_userguide PRIVATE Qt6::Gui)
  set(KV_USERGUIDE_PDF ${CMAKE_BINARY_DIR}/generated/resources/userguide)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/resources)
  add_custom_command(
    OUTPUT ${KV_USERGUIDE_PDF}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:kv_make_userguide> ${CMAKE_SOURCE_DIR}/docs/userguide.md ${KV_USERGUIDE_PDF}
    DEPENDS kv_make_userguide ${CMAKE_SOURCE_DIR}/docs/userguide.md
    COMMENT "Rendering the user guide to PDF")
  list(APPEND KV_GENERATED_RESOURCES ${KV_USERGUIDE_PDF})
endif()
