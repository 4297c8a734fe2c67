# One library per source folder, and each sees only the folders it links.
# A folder's headers are reached as "folder/Name.h" through an include root
# of its own in the build tree that holds just that folder, so an include of
# a folder the library does not link fails to build.
function(morvex_folder_root folder out)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Makes the folder's headers public to the target and to whatever links it.
function(morvex_layer target folder)
  morvex_folder_root(${folder} root)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Lets the target include a folder's headers without linking its library
# (plain data such as the palette table).
function(morvex_uses_headers target folder)
  morvex_folder_root(${folder} root)
  target_include_directories(${target} PRIVATE ${root})
endfunction()
