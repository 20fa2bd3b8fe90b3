// The foundation: what every part of the program stands on above the platform, without windows.
//
//   pack.h              the resource package: files handed out by their bare names
//   zip.h               package archives read and written (zip_reader.h, zip_writer.h)
//   ini_file.h          typed values in .ini files
//   crypt_ini_file.h    the enciphered settings stores (ara_crypt.h, the cipher)
//   registry.h          typed registry access
//   error_log.h         the program folder's error log
//   text_utils.h        text and number helpers (Big5 texts)
//   md5_checksum.h      MD5 digests of files and buffers
//   app_globals.h       the process-wide values the shell sets at start-up
//   wait_with_messages.h  a wait that keeps the main thread's messages flowing
#pragma once
