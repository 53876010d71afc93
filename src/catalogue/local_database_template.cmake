# The local database template: its tables (a library the export uses) and the
# build-time tool that writes the empty file into the program's data.
add_library(qelvant_local_database_template STATIC
  ${CMAKE_CURRENT_LIST_DIR}/local_database_template.cpp)
target_link_libraries(qelvant_local_database_template PUBLIC qelvant_platform_jet Qt6::Core)

add_executable(make_local_database_template
  ${CMAKE_CURRENT_LIST_DIR}/make_local_database_template.cpp)
target_link_libraries(make_local_database_template PRIVATE qelvant_local_database_template)

# The password is the settings default; the comment keeps the command line
# (which carries it) out of the normal build output.
set(QELVANT_LOCAL_DATABASE_TEMPLATE "${QELVANT_DATA_DIR}/local_database_template.mdb")
add_custom_command(
  OUTPUT ${QELVANT_LOCAL_DATABASE_TEMPLATE}
  COMMAND make_local_database_template ${QELVANT_LOCAL_DATABASE_TEMPLATE} ${QELVANT_DEFAULT_LOCAL_DB_PASSWORD}
  DEPENDS make_local_database_template
  COMMENT "Writing the local database template"
  VERBATIM)
add_custom_target(qelvant_local_database_template_file ALL
  DEPENDS ${QELVANT_LOCAL_DATABASE_TEMPLATE})
