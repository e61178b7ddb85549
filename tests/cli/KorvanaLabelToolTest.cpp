// korvana-label run as a program: the bar codes it draws must be read back by
// an independent decoder as the code that was asked for.

#include "tests/cli/RenderToolSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// What zbarimg reads in the picture, UPC-A reported as such.
std::string Decode(const QString& zbarimg, const QString& picture)
{
    // zbarimg by default reports a UPC-A symbol as EAN-13 with a leading zero; enabling upca gives
    // the "UPC-A:" prefix the tests compare with.
    const ToolRun run = RunProgram(zbarimg, {"--quiet", "-Supca.enable", picture});
    // A failed run becomes a text that cannot equal an expected "UPC-A:" line, so the caller's
    // comparison fails and shows the exit code and error output.
    return run.exitCode == 0 ? run.out : "zbarimg failed (" + std::to_string(run.exitCode) + "): " + run.err;
}

TEST(KorvanaLabelTool, DrawnBarCodesReadBackAsTheirCode)
{
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    if (zbarimg.isEmpty())
        FAIL() << "zbarimg (package zbar-tools, installed by tools/install-deps) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* code;
        const char* scale;
        const char* dpi;
    } cases[] = {
        {"036000291452", "80", "300"},  {"036000291452", "100", "300"}, {"036000291452", "200", "300"},
        {"012345678905", "100", "200"}, {"725272730706", "80", "600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + c.scale + " %, " + c.dpi + " dpi");
        // Named by code and scale, as in 036000291452-80.png. The dpi is left out, so a new row
        // that differs from another in dpi alone would write over its picture.
        const QString png = dir.filePath(QString("%1-%2.png").arg(c.code, c.scale));
        const ToolRun run = RunTool({"barcode", c.code, "--png", png, "--scale", c.scale, "--dpi", c.dpi});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The whole output is compared, newline included, so a second symbol read from the same
        // picture fails as well.
        EXPECT_EQ(Decode(zbarimg, png), std::string("UPC-A:") + c.code + "\n");
    }

    // The PDF page, rasterised by an independent renderer.
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(pdftoppm.isEmpty())
        << "pdftoppm (package poppler-utils, installed by tools/install-deps) is not installed";
    for (const char* scale : {"80", "200"}) {
        SCOPED_TRACE(std::string("PDF at ") + scale + " %");
        const QString pdf = dir.filePath(QString("code-%1.pdf").arg(scale));
        // No --dpi here: the resolution of the picture that is decoded comes from pdftoppm's -r
        // 300 below.
        const ToolRun run = RunTool({"barcode", "036000291452", "--pdf", pdf, "--scale", scale});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QString stem = dir.filePath(QString("page-%1").arg(scale));
        // With -singlefile pdftoppm adds ".png" to the stem and no page number, which gives the
        // name decoded next.
        ASSERT_EQ(RunProgram(pdftoppm, {"-r", "300", "-png", "-singlefile", pdf, stem}).exitCode, 0);
        EXPECT_EQ(Decode(zbarimg, stem + ".png"), "UPC-A:036000291452\n");
    }
}

TEST(KorvanaLabelTool, RefusesWhatItCannotDraw)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // All cases share this path and it is never cleared, so a picture drawn by one case also fails
    // those after it.
    const QString png = dir.filePath("code.png");
    // kRefused goes with a bad code, 2 with a bad command line. In the first row the digits in odd
    // places add up to 14, times 3 is 42, plus 16 for the others is 58; 2 more reach 60, so the
    // check digit is 2, not 3.
    const struct
    {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"barcode", "036000291453", "--png", png}, kRefused, "it must be 2"},
        {{"barcode", "03600029145x", "--png", png}, kRefused, "12 digits"},
        {{"barcode", "036000291452", "--png", png, "--scale", "250"}, 2, "--scale"},
        {{"barcode", "036000291452", "--png", png, "--dpi", "30"}, 2, "--dpi"},
        {{"barcode", "036000291452"}, 2, "nothing to write"},
        {{"barcode", "--png", png}, 2, "no code given"},
        {{"barcode", "036000291452", "--png", png, "--colour", "red"}, 2, "unknown option"},
        {{"frobnicate"}, 2, "unknown command"},
        {{}, 2, "no command given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(QFileInfo::exists(png)) << "nothing is drawn";
    }
    // Help that was asked for is a success and goes to standard output, where the refusals above
    // use standard error.
    const ToolRun help = RunTool({"help", "barcode"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("korvana-label barcode DIGITS"), std::string::npos);
}

} // namespace
