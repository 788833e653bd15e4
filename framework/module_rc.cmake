# Writes a module's resource script: every picture its art program drew, as
# a BITMAP of US English, and its version information.
#   cmake -DBMP_DIR=... -DOUTPUT=... -DDESCRIPTION=... -DPRODUCT=... -DVERSION=1.0.0 -P module_rc.cmake
file(GLOB bmps ${BMP_DIR}/*.bmp)
if(NOT bmps)
  message(FATAL_ERROR "${BMP_DIR} holds no pictures: build the native preset first")
endif()
string(REPLACE "." "," numeric "${VERSION}")
set(rc "LANGUAGE 0x09, 0x01\n\n")
foreach(bmp ${bmps})
  get_filename_component(id ${bmp} NAME_WE)
  string(APPEND rc "${id} BITMAP \"${bmp}\"\n")
endforeach()
string(APPEND rc "
1 VERSIONINFO
FILEVERSION ${numeric},0
PRODUCTVERSION ${numeric},0
FILEOS 0x40004
FILETYPE 0x2
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"FileDescription\", \"${DESCRIPTION}\"
      VALUE \"FileVersion\", \"${VERSION}\"
      VALUE \"ProductName\", \"${PRODUCT}\"
      VALUE \"ProductVersion\", \"${VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
file(WRITE ${OUTPUT}.tmp "${rc}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
