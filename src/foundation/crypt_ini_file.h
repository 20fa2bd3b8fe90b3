// The enciphered settings store: section/key/typed values kept as one tagged text, written
// enciphered with CARACrypt as one file.
//
// File format (kept byte for byte): the elements "<" tag ">" value "</" tag ">" one after the
// other, the tag being "section:key" with ASCII letters lower-cased, the marker element
// "<_crypt_:_header_>_Gorvin_</_crypt_:_header_>" first, then one zero byte; the whole
// enciphered under the store's key. Values are stored as they are, without escaping.
//
// The text is read element by element: an element's closing tag is only looked for after its
// opening tag, so a value holding '<' or other elements' tags (server and chat texts do) never
// changes another element. A written value is cut before its own closing tag, the one text
// that could end the element early (this is also all the value that was ever read back).
//
// Every change is written at once (auto-save); batches turn auto-save off and on again, which
// writes once, or leave their changes waiting (ResumeAutoSaveLater) so that a run of small
// batches costs one write. Saves replace the file atomically. Main thread only.
#pragma once

#include "foundation/ara_crypt.h"
#include "platform/core/wintypes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CCryptIniFile {
public:
    CCryptIniFile() = default;
    // Writes the changes still waiting (ResumeAutoSaveLater).
    ~CCryptIniFile();
    CCryptIniFile(const CCryptIniFile&) = delete;
    CCryptIniFile& operator=(const CCryptIniFile&) = delete;

    // Reads the store. 2: the file was missing and has been created holding the marker alone;
    // 1: read, marker right; 0: failure. After a 0 for a wrong marker (another key, damage)
    // the store holds the marker alone and the next save replaces the file. After a 0 because
    // the file could not be opened for reading and writing or read whole, the store is empty
    // and never saves, so the intact file is not lost.
    //
    // Load with a wrong key writes nothing, so a caller unsure of the key (the user store's
    // key comes from the network adapters, whose order can change) may try candidates in turn
    // on an existing file.
    //
    // Changes of this process still waiting for the file (this store's, or another store's of
    // the same path) are written before it is read.
    int Load(const std::string& key, const std::string& path);

    // 1 when written, or when auto-save is off (nothing is written then); 0 on failure (no
    // path, loading failed on I/O, or the write failed: the old file then stays whole).
    int Save();
    // Turning auto-save on saves at once.
    void SetAutoSave(bool on);
    // Turns auto-save back on without saving: the changes made while it was off wait for
    // SaveChanges, the next save, a Load of the same path or the store's end. A whole-file
    // save per small batch (a chat line) would cost as much as the store is big.
    void ResumeAutoSaveLater();
    // Writes the changes not written yet. 1 when written or when nothing waits (or auto-save
    // is off: the batch running writes at its end); 0 on failure (they go on waiting).
    int SaveChanges();
    bool HasUnsavedChanges() const { return unsaved_; }

    // Reads give the default for a missing element and for an empty value. Writes do nothing
    // without a path (before Load); otherwise they remove every element of that tag, append
    // the new one at the end and save, returning the result of Save.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    int WriteString(const std::string& section, const std::string& key, const std::string& value);
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    int WriteInt(const std::string& section, const std::string& key, int value);
    double GetFloat(const std::string& section, const std::string& key, double defaultValue) const;
    int WriteFloat(const std::string& section, const std::string& key, double value);
    // "x,y"; a missing item counts 0.
    CPoint GetPoint(const std::string& section, const std::string& key, CPoint defaultValue) const;
    int WritePoint(const std::string& section, const std::string& key, CPoint value);
    // "left,top,width,height".
    CRect GetRect(const std::string& section, const std::string& key, CRect defaultValue) const;
    int WriteRect(const std::string& section, const std::string& key, const CRect& value);
    // Six hexadecimal digits, red first; any other length reads as 0, not the default.
    COLORREF GetColor(const std::string& section, const std::string& key,
                      COLORREF defaultValue) const;
    int WriteColor(const std::string& section, const std::string& key, COLORREF value);
    // "1,2,3,": items up to the first empty one. GetIntArray empties the array first;
    // GetStringArray empties it only when the value is missing or empty, else appends.
    void GetIntArray(const std::string& section, const std::string& key,
                     std::vector<int>& items) const;
    int WriteIntArray(const std::string& section, const std::string& key,
                      const std::vector<int>& items);
    void GetStringArray(const std::string& section, const std::string& key,
                        std::vector<std::string>& items) const;
    int WriteStringArray(const std::string& section, const std::string& key,
                         const std::vector<std::string>& items);

    // 0 without a path; otherwise removes the element (every copy) and returns Save's result.
    int DeleteKey(const std::string& section, const std::string& key);
    // True when the element exists, even with an empty value.
    bool KeyExists(const std::string& section, const std::string& key) const;

    // Every element in the order of the text, as its tag ("section:key", ASCII letters
    // lower-cased) and value: one pass for callers that read many keys.
    void VisitElements(
        const std::function<void(const std::string& tag, const std::string& value)>& visit) const;
    // The tag of a key as VisitElements gives it.
    static std::string TagOf(const std::string& section, const std::string& key);
    // Removes every element of the section (the keys of a section hold no ':') and appends the
    // items (key, value) in their order, in one pass; returns Save's result (0 without a
    // path).
    int ReplaceSection(const std::string& section,
                       const std::vector<std::pair<std::string, std::string>>& items);

    // The numbered ring of a section: "Index" holds the last number used, the entries are the
    // keys "1" up to the ring limit (1000 by default), then it starts again at "1".
    void SetRingLimit(int limit) { ringLimit_ = limit; }
    int AddIndexed(const std::string& section, const std::string& text);
    // Number 0 stands for the current "Index".
    std::string GetIndexed(const std::string& section, int number) const;
    int GetIndex(const std::string& section) const;

    // The deciphered text, with lineBreak put between elements.
    std::string GetText(const std::string& lineBreak = "") const;
    // Writes the deciphered text to a plain file, CR LF between elements when asked.
    bool ExportText(const std::string& path, bool lineBreaks) const;
    // Removes the elements whose value is empty, saves, and returns the number of characters
    // removed from the text.
    int Compact();

    // On any tagged text: the value of the first element with this tag, read element by
    // element as above; "" when there is none. With cut set, every element with this tag is
    // removed from the text.
    static std::string FindElement(std::string& text, const std::string& tag, bool cut);

private:
    struct Element {
        std::string tag;
        std::string value;
    };

    void SetText(const std::string& text);
    const Element* Find(const std::string& tag) const;
    void Remove(const std::string& tag);
    // Enciphers and writes the file whatever the auto-save flag.
    bool WriteNow();

    CARACrypt cipher_;
    // The text, held as its elements in order; the file is their concatenation.
    std::vector<Element> elements_;
    std::string key_;
    int ringLimit_ = 1000;
    std::string path_;
    bool autoSave_ = true;
    // Set by every change, cleared when the file is written.
    bool unsaved_ = false;
    // Set when Load failed on I/O: the file on disk was not read and must not be replaced.
    bool saveBlocked_ = false;
};

// The program-data store (Qinvar16.sys in the program folder, loaded at start-up) and the
// user-data store (Qinvar16.dat, loaded by the main dialog).
extern CCryptIniFile g_ConfigStore;
extern CCryptIniFile g_UserStore;
