#pragma once
// What a trading grid window hands the scroll registry before its own
// handling: wheel turns (the vertical delta in the high word, the pointer's
// global position in the second value) and key presses (virtual key, repeat
// count and key data, with the modifier state of the event). True when a
// scrolling object took the message; the grid then does nothing more.

class QKeyEvent;
class QObject;
class QWheelEvent;

bool RouteWheelToScrollObjects(const QWheelEvent& event);
bool RouteKeyToScrollObjects(QObject* sender, const QKeyEvent& event);
