// Turning POSIX errno values into the platform's error codes.
#pragma once

#include "platform/system/win32_types.h"

// ERROR_FILE_NOT_FOUND for ENOENT, ERROR_PATH_NOT_FOUND for ENOTDIR,
// ERROR_ACCESS_DENIED for EACCES/EPERM/EROFS/EISDIR, ERROR_ALREADY_EXISTS for
// EEXIST, ERROR_DIR_NOT_EMPTY for ENOTEMPTY, ERROR_NOT_ENOUGH_MEMORY for
// ENOMEM, ERROR_FILENAME_EXCED_RANGE for ENAMETOOLONG, else ERROR_GEN_FAILURE.
DWORD Win32ErrorFromErrno(int error);

// SetLastError(Win32ErrorFromErrno(errno)).
void SetLastErrorFromErrno();
