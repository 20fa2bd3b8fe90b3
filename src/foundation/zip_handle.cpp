/*
 * Closes and frees an archive handle, recording the outcome as last result.
 */
#include "foundation/zip_handle.h"

ZipResult CloseZip(ZipHandle handle) {
    if (!handle) return SetZipLastResult(kZipBadArguments);
    ZipResult result = handle->Close();
    delete handle;
    return SetZipLastResult(result);
}
