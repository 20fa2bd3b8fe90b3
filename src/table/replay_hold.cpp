/*
 * Steps one counter through the hold states: unless leaving, Release drops every hold at once,
 * Lower only one.
 */
#include "table/replay_hold.h"

void ReplayHold::Begin() {
    if (m_count < 0) m_count = 0;
    ++m_count;
}

void ReplayHold::Release() {
    if (IsLeaving()) return;
    m_count = -1;
}

void ReplayHold::Lower() {
    if (IsLeaving()) return;
    if (m_count > -1) --m_count;
}

void ReplayHold::Leave() {
    m_count = (m_count > 0 ? m_count : 0) + kLeave;
}
