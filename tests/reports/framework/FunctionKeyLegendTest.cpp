// The function-key legend of the foodlist windows: its two stored lines
// while they fit the field, its keys in even columns on more lines when
// they do not, and a field tall enough for every line either way.

#include "reports/framework/FoodlistDocumentPanes.h"

#include "resources/StringTable.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

TEST(FunctionKeyLegend, TheLinesStayWholeAsTheFieldNarrows)
{
    CFoodlistDocumentFKeysFormView pane;
    CFunctionKeyLegend* legend = pane.GetEdit();
    const QString stored = QString::fromStdString(LoadResourceString(IDS_FOODLIST_FKEYS_LEGEND)).remove('\r');
    const QStringList keys = legend->GetEntries();
    ASSERT_EQ(keys.size(), 10);
    pane.resize(1000, 200);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    for (const int width : {1000, 560, 400, 260}) {
        SCOPED_TRACE(width);
        pane.resize(width, 40); // the pane's layout gives the field its minimum height
        QApplication::processEvents();
        if (width == 1000) {
            EXPECT_EQ(legend->toPlainText(), stored);
        } else {
            EXPECT_NE(legend->toPlainText(), stored) << "the stored lines are wider than the field";
        }
        QStringList shown = legend->toPlainText().split(QRegularExpression(QStringLiteral("\\s{2,}|\\t|\\n")),
                                                        Qt::SkipEmptyParts);
        EXPECT_EQ(shown, keys);
        int lines = 0;
        const int margin = static_cast<int>(legend->document()->documentMargin());
        for (QTextBlock block = legend->document()->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                ++lines;
                EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth() + margin, legend->viewport()->width());
            }
        }
        EXPECT_GE(lines, 2);
        EXPECT_LE(lines * legend->fontMetrics().lineSpacing() + margin, legend->viewport()->height())
            << lines << " lines";
    }
}

} // namespace
