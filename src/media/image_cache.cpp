#include "media/image_cache.h"

#include "platform/core/text.h"

CImageReader theImageReader;

CImageReader::CImageReader() = default;

CImageReader::~CImageReader() = default;

CImage* CImageReader::GetImage(const std::string& name) {
    const std::string key = platform::Big5ToLowerAscii(name);
    const auto hit = images_.find(key);
    if (hit != images_.end()) return hit->second.get();
    // The file is asked for by the name as given: only the key is lower-cased, since a loose
    // file is found only under its own spelling on a case-sensitive file system.
    const std::string path = resolver_ ? resolver_(name) : name;
    auto image = std::make_unique<CImage>();
    if (!image->LoadBmp(path)) return nullptr;
    CImage* result = image.get();
    images_.emplace(key, std::move(image));
    return result;
}
