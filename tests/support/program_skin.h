// The default skin of a program folder as the program reads it: the package's ini and
// pictures, for a test or a benchmark that recognises the program's screens by their pixels.
// Header only: its users link the foundation and media libraries themselves.
#pragma once

#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "media/dib.h"
#include "media/picture_loader.h"

#include <map>
#include <string>

namespace testsupport {

class ProgramSkin {
public:
    // `folder` ends in '/' and holds Qinvar16.pkg.
    bool Open(const std::string& folder) {
        if (!pack_.Open(folder + "Qinvar16.pkg", folder + "Pack")) return false;
        ini_.SetFileName(pack_.GetFile("Qinvar16.ini"));
        return true;
    }
    CRect Rect(const char* section, const std::string& key) const {
        return ini_.GetRect(section, key, CRect());
    }
    COLORREF Color(const char* section, const std::string& key) const {
        return ini_.GetColor(section, key, 0);
    }
    // A picture of the package named by a skin key (null when missing); kept.
    const CImage* Picture(const char* section, const std::string& key) {
        return PictureFile(ini_.GetString(section, key, ""));
    }
    const CImage* PictureFile(const std::string& name) {
        auto found = pictures_.find(name);
        if (found != pictures_.end()) return &found->second;
        CImage& picture = pictures_[name];
        if (name.empty() || LoadPictureFile(pack_.GetFile(name), picture) <= 0) {
            pictures_.erase(name);
            return nullptr;
        }
        return &picture;
    }
    // A skin ini of its own (the action bar's, the choosers').
    CIniFile SubIni(const char* section, const char* key) {
        CIniFile sub;
        sub.SetFileName(pack_.GetFile(ini_.GetString(section, key, "")));
        return sub;
    }

private:
    CPackEx pack_;
    CIniFile ini_;
    std::map<std::string, CImage> pictures_;
};

} // namespace testsupport
