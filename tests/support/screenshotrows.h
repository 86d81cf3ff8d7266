#pragma once

#include <QTest>

/// The rows of a screenshot test: every screen is drawn in Khmer and English, 480 and 1024 wide. Columns "width"
/// (int) and "english" (bool); tags km-480, km-1024, en-480, en-1024 name the pictures.
inline void addScreenshotRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("english");
    QTest::addRow("km-480") << 480 << false;
    QTest::addRow("km-1024") << 1024 << false;
    QTest::addRow("en-480") << 480 << true;
    QTest::addRow("en-1024") << 1024 << true;
}
