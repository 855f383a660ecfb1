/*
 * Sets up and takes down the surroundings of the package page tests and makes the texts they load.
 * SetUp makes a fresh program folder, installs the scripted Ui, then builds the form and points
 * its appPath at the folder; TearDown undoes this in reverse. A test writes files, has the form
 * list or load them, and then opens a package, so addPackage must come before openPackage. What
 * the pages write ends up in the form's own fake memory, where the test reads it back. The text
 * helpers only build strings and touch neither the form nor the folder.
 */
#include "tests/packages/PagesFixture.h"

#include "platform/Paths.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

// The pages base receives this form as its host before memory, writer and the other members exist,
// so its constructor must not call the host yet. The writer's function refers to memory, which is
// declared before it.
PagesForm::PagesForm() : forms::Form("MainForm"), packages::TPackagePages(this), writer([this] { return &memory; })
{
    for (const char *name : {"混乱", "伪报", "禁锢", "沉默", "激怒", "破甲", "中毒"})
        statusRows.push_back({name, false});
    // Only the first two statuses are checked; the status list in the ValueList editor shows these
    // by name and the others by number.
    statusRows[0].checked = statusRows[1].checked = true;
}

void PagesFixture::SetUp()
{
    // The process id and the test's name give each test a folder of its own. The name can be asked
    // for only while a test is running.
    dir = std::filesystem::temp_directory_path() / ("varn-packages-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "customize");
    std::filesystem::create_directories(dir / "effect-conf");
    // The scripted Ui is in place before the form is built, so whatever the form shows reaches the
    // script from the start.
    scope = std::make_unique<forms::ScopedUi>(ui);
    form = std::make_unique<PagesForm>();
    form->appPath = dir.string();
}

void PagesFixture::TearDown()
{
    // The form goes first, while the Ui it may still use is installed and its folder exists.
    form.reset();
    scope.reset();
    std::filesystem::remove_all(dir);
}

void PagesFixture::writeFile(const std::string &relative, const std::string &contents)
{
    std::filesystem::create_directories((dir / relative).parent_path());
    // Binary mode lets a test give exact bytes, such as UTF-16 text or chosen line ends.
    std::ofstream(dir / relative, std::ios::binary) << contents;
}

// A file that is missing reads as an empty string, just like an empty file.
std::string PagesFixture::readFile(const std::string &relative) const
{
    std::ifstream in(dir / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void PagesFixture::addPackage(const std::string &name, const std::string &xml)
{
    writeFile("customize/" + name + ".vcp", xml);
    form->ListCustomPackages();
}

void PagesFixture::openPackage(const std::string &name)
{
    // The row is found by the file's name, not by the PackageName inside the XML, and the double
    // click then acts on the selected row.
    form->LstVwCMPackage.select(packages::TPackagePages::FindCaption(form->LstVwCMPackage, name));
    form->LstVwCMPackageDblClick();
}

namespace {

// Decodes UTF-8 without checking it, so the input must be well formed and end on a whole
// character.
std::u32string CodePoints(const std::string &utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // The mask keeps the payload bits of the lead byte. For E5 90 8D, n is 3 and the mask 0F,
        // which leaves 5; adding six bits from each following byte gives 0x150 and then 0x540D.
        char32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

}  // namespace

std::string Utf16File(const std::string &utf8, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    for (char32_t c : CodePoints(utf8)) {
        // Code points above FFFF need a surrogate pair: 1F600 less 10000 is F600, whose upper bits
        // 3D give D83D and whose lower ten bits 200 give DE00.
        if (c >= 0x10000) {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string EffectPackageXml(const std::string &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>E</PackageName>"
           "<SkillEffectItems>" +
           items + "</SkillEffectItems></SkillEffectPackage>";
}

// The items and the name go in as they are, without escaping, so they must already be valid XML.
// The description holds a line break on purpose.
std::string CustomPackageXml(const std::string &items, const std::string &name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CustomModifyPackage><PackageName>" + name +
           "</PackageName><PackageAuthor>作者</PackageAuthor><PackageDiscription>第一行\n第二行</PackageDiscription>"
           "<CustomModifyItems>" +
           items + "</CustomModifyItems></CustomModifyPackage>";
}

// `extra` is placed after the Value element as further elements of the same Param.
std::string NumberParam(const std::string &name, const std::string &address, int length, int value,
                        const std::string &extra)
{
    return "<Param><Name>" + name + "</Name><Address>" + address + "</Address><Length>" + std::to_string(length) +
           "</Length><Type>Number</Type><Value>" + std::to_string(value) + "</Value>" + extra + "</Param>";
}

}  // namespace testsupport
