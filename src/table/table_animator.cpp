#include "table/table_animator.h"

CTableAnimator::CTableAnimator(CTableHost& host, CTablePainter& painter, CQinvarUser* seats,
                               CVoicePack& voices)
    : m_host(host), m_painter(painter), m_seats(seats), m_voices(voices) {}
CTableAnimator::~CTableAnimator() = default;
void CTableAnimator::PlayVoice(std::uint16_t, TileCode, int) {}
bool CTableAnimator::RollDice(int, const int[3], std::uint32_t, bool, bool) { return true; }
bool CTableAnimator::ShowRoundTitle(int) { return true; }
bool CTableAnimator::ShowCentrePicture(int) { return true; }
bool CTableAnimator::PlayActionAnimation(std::uint16_t, int, TileCode) { return true; }
bool CTableAnimator::ShowTipsHint(TileCode, std::uint32_t) { return true; }
void CTableAnimator::ShowPromptMark(bool shown) { m_promptMarkShown = shown; }
bool CTableAnimator::DissolveOverlay(int) { return true; }
