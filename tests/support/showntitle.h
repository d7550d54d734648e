#pragma once

#include <QString>

class QWidget;

// A window's caption as the window system shows it, read back from the window system rather than
// from Qt; one implementation per window system.
QString shownTitle(const QWidget *window);

// Why captions cannot be read back where the test runs; empty when they can.
QString shownTitleUnavailable();
