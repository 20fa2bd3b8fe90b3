// The chat emoticons of the icon list (cells 36 on), one face per default code of the
// program-data store's [Emoticons]: key k is face k - 1.
#pragma once

#include <QPainter>

// Draws face `number` (0 = key 1, ":)") into a 16 x 16 cell at the painter's origin; false
// for a number without a face of its own.
bool DrawChatEmoticon(QPainter& painter, int number);
