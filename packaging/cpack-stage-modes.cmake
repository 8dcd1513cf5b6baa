# CPack runs this on the staged tree before it packs it. The install makes its
# folders with mkdir, which the builder's umask trims, so asking for 0755
# (CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS) still gives 0700 under umask
# 077, and the package would carry them so. Files keep the modes install()
# gave them.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
