// The panel drawn directly (as vector drawing) into a PDF file keeps its
// texts, the widened title included.

#include "platform/gdi/PrintDC.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using labelgen_test::LabelGenTest;

TEST_F(LabelGenTest, PanelDrawnIntoAPdfFileKeepsItsTexts)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    ASSERT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("panel.pdf");
    {
        gdi::CPdfDC dc(path.toStdString(), 600);
        ASSERT_GT(dc.StartDoc("Nutrition Facts"), 0);
        dc.StartPage();
        dc.SetMapMode(gdi::MM_ANISOTROPIC);
        dc.SetWindowExt(1440, 1440);
        dc.SetViewportExt(600, 600);
        m_panel.SetDirectDraw(1);
        const RECT rect{720, 720, 720 + m_panel.GetExtentWidth(), 720 + m_panel.GetExtentHeight()};
        m_panel.DrawPanel(dc, rect, true);
        m_panel.SetDirectDraw(0);
        dc.EndPage();
        EXPECT_GT(dc.EndDoc(), 0);
    }
    QProcess process;
    process.start(pdftotext, {path, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    for (const char* expected :
         {"Nutrition Facts", "Serving Size", "Amount Per Serving", "Calories", "250", "% Daily Value*",
          "Total Fat", "Percent Daily Values are based on a 2,000", "Calories per gram:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}

} // namespace
