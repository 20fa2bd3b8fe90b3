/*
 * Keeps one pointer-and-count table and searches it front to back by exact name; LoadProgramBitmap
 * decodes what that search finds, so until a table is set both lookups simply fail.
 */
#include "skin/program_resources.h"

#include "media/picture_loader.h"

namespace {

struct Table {
    const ProgramResource* entries = nullptr;
    std::size_t count = 0;
};

Table& Resources() {
    static Table table;
    return table;
}

} // namespace

void SetProgramResources(const ProgramResource* table, std::size_t count) {
    // A null table forces the count to 0, so the search loop never reads through it.
    Resources() = Table{table, table ? count : 0};
}

const ProgramResource* FindProgramResource(std::string_view name) {
    const Table& table = Resources();
    for (std::size_t i = 0; i < table.count; ++i) {
        if (name == table.entries[i].name) return &table.entries[i];
    }
    return nullptr;
}

bool LoadProgramBitmap(std::string_view name, CDib& bitmap) {
    const ProgramResource* resource = FindProgramResource(name);
    if (!resource) return false;
    return LoadPictureMemory(resource->data, resource->size, bitmap) != 0;
}
