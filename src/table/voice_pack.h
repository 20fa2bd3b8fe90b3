// CVoicePack: the computer players' voices, a package of its own beside the program
// ("Voice/Computer.voc"). It is used only when its "Voice.ini" says [Header] Copyright is
// "Holmark"; [Header] Name (default "Computer") prefixes its members: "<Name>c<tile>.wav" for
// a discarded tile, "<Name>e<k>.wav" for an action or a flower step.
#pragma once

#include "foundation/pack.h"

#include <string>

class CVoicePack {
public:
    // Opens the package; false (and nothing will speak) when it is missing or not ours.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }
    const std::string& Name() const { return m_name; }

    // The file of a discarded tile's voice, or of action k; "" when there is none.
    std::string TileVoice(int tile);
    std::string ActionVoice(int action);

private:
    CPackEx m_pack;
    bool m_open = false;
    std::string m_name = "Computer";
};
