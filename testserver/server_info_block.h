// The server information block a logged-in client gets in NET_SERVER_INFO: elements written
// <name>value</name>, records in a value separated by the four bytes "<``>", fields by the
// three bytes "<`>", the last field the rest of its record. Which elements it holds is the
// account's choice (account_setup.h); their addresses point at this server's web service.
//
//   fileupd        version<`>size<`>address of the update package
//   marq           records: message<`>link<`>text colour<`>type
//   bann           the banner set's version, then records: picture<`>link<`>text
//   updval         a version, then records: section<`>key<`>value
//   notice, personalnotice, noticeonce
//                  records: kind<`>title<`>body<`>width<`>height
//   chatnotice     records: interval<`>value<`>kind<`>text
#pragma once

#include <string>

constexpr char kInfoRecordSeparator[] = "<``>";
constexpr char kInfoFieldSeparator[] = "<`>";

// `webBase` is the web service's address without a trailing slash, e.g.
// "http://127.0.0.1:7880".
std::string ServerInfoBlock(unsigned elements, const std::string& webBase);
