#pragma once
// An owner-drawn extended combo box for file paths: a path too long for its
// line keeps its last component and loses characters from its middle, and
// the edit completes file-system paths as the user types. Items all compare
// equal, so they stay in the order added.

#include "platform/gui/ComboBox.h"

class CFilePathComboBox : public gui::CComboBoxEx
{
public:
    explicit CFilePathComboBox(QWidget* parent = nullptr);

    virtual void PreSubclassWindow();
    void DrawItem(gui::DRAWITEMSTRUCT& draw) override;
    void MeasureItem(int index, int& height) override;
    virtual int CompareItem(int first, int second) const;
};

// The path shortened to the width in the font: as much of its start as fits,
// an ellipsis, and its last component (itself shortened from the left when
// even it does not fit).
QString PathEllipsis(const QString& path, const QFontMetrics& metrics, int width);
