# The FILE/TRANSFER page: layout, connection state and button looks. Its
# transfers run in the link engine (kzp_link), its file commands in the
# data-file commands (kzp_datafile_cmd).
add_library(kzp_trn STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Ctn_Trn.cpp
)
target_link_libraries(kzp_trn PUBLIC kzp_link kzp_datafile_cmd kzp_ui kzp_model Qt6::Widgets)
