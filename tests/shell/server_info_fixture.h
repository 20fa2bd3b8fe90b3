// Writers of server information blocks for the tests (and the fuzz target's seeds): an element
// of records, each record of fields, joined by the block's own separators.
#pragma once

#include "foundation/ara_crypt.h"
#include "shell/server_info_block.h"
#include "support/temp_dir.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

inline std::string InfoRecord(std::initializer_list<std::string> fields) {
    std::string record;
    for (const std::string& field : fields) {
        if (&field != fields.begin()) record += kFieldSeparator;
        record += field;
    }
    return record;
}

inline std::string InfoElement(const std::string& name, const std::vector<std::string>& records) {
    std::string value;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) value += kRecordSeparator;
        value += records[i];
    }
    return "<" + name + ">" + value + "</" + name + ">";
}

// A block with one of everything, addresses under `base` ("http://127.0.0.1:8080/").
inline std::string FullInfoBlock(const std::string& base) {
    return InfoElement("fileupd", {InfoRecord({"3", "1048576", base + "upd.bin"})}) +
           InfoElement("marq", {InfoRecord({"Hello", base + "a", "65280", "2"}),
                                InfoRecord({"Two", "", "255", "0"})}) +
           InfoElement("bann", {"7", InfoRecord({base + "b1.gif", base + "l1", "B1"}),
                                InfoRecord({base + "b2.gif", "", "B2"})}) +
           InfoElement("updval", {"1", InfoRecord({"Timer", "ShowBanner", "10000"})}) +
           InfoElement("notice", {InfoRecord({"1", "Title", "Body", "300", "200"})}) +
           InfoElement("personalnotice", {InfoRecord({"2", "", "<b>Hi</b>", "0", "0"})}) +
           InfoElement("noticeonce", {InfoRecord({"4", "Web", base + "page", "0", "0"})}) +
           InfoElement("chatnotice", {InfoRecord({"10", "255", "1", "tip"}),
                                      InfoRecord({"0", "65280", "0", "all"})});
}

// The deciphered text of a store file, as another program would read it.
inline std::string DecipherStore(const std::string& path, const std::string& key) {
    std::string bytes = ReadFile(path);
    CARACrypt cipher;
    cipher.Transform(key, bytes.data(), bytes.size());
    return bytes.substr(0, bytes.find('\0'));
}

// True when the store text holds the element "<tag>value</tag>".
inline bool HoldsElement(const std::string& text, const std::string& tag,
                         const std::string& value) {
    return text.find("<" + tag + ">" + value + "</" + tag + ">") != std::string::npos;
}

} // namespace testsupport
