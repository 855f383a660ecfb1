// Packages at the size the pages take: an effect package of every number an
// effect may have, an item of thousands of parameters on either page, and
// files beyond the size the loaders read.
#include "common/CipherSettings.h"
#include "common/PackageCipher.h"
#include "tests/packages/PagesFixture.h"
#include "tests/support/GeneratedPackages.h"

#include <functional>

using namespace testsupport;

namespace {

// The cells of wideParams' parameter j as a list shows them.
std::string WideCell(std::size_t j)
{
    static const char *const values[] = {"1", "0.5", "ab", "a", "a"};
    return "p" + std::to_string(j + 1) + " = " + values[j % 5];
}

}  // namespace

class LargePackages : public PagesFixture {
protected:
    void writeEffects(const std::string &original, const std::string &customize = EffectPackageXml(""))
    {
        writeFile("effect-conf/OriginalEffect.vcp", original);
        writeFile("effect-conf/AdditionalEffect.vcp", EffectPackageXml(""));
        writeFile("effect-conf/CustomizeEffect.vcp", customize);
    }
};

// Every number 0 ... 59999, each effect with a parameter of every type, in
// one package of 57.8 MB, plain and enciphered: it loads whole, every
// number a row of its own in order, its table entry set.
TEST_F(LargePackages, AnEffectPackageOfEveryNumberLoadsWhole)
{
    const std::string every = GeneratedData::everyNumberPackage(packages::SkillEffectTableSize);
    ASSERT_GT(every.size(), 35u << 20);
    std::vector<std::uint8_t> enciphered;
    common::EncryptPackageStream({reinterpret_cast<const std::uint8_t *>(every.data()), every.size()}, enciphered,
                                 common::PackageOuterKey(), common::InnerKeyFromPassword(12345678));
    const std::vector<std::pair<const char *, std::function<void()>>> loads = {
        {"plain, at start-up",
         [&] {
             writeEffects(every);
             EXPECT_TRUE(form->LoadEffectPackages().empty());
         }},
        {"enciphered, by a reload",
         [&] {
             writeEffects(EffectPackageXml(""), std::string(enciphered.begin(), enciphered.end()));
             form->SpBtnEffectRefreshClick();
             EXPECT_EQ(ui.messages, std::vector<std::string>{"重新加载特技效果成功！"});
         }},
    };
    for (const auto &[what, load] : loads) {
        SCOPED_TRACE(what);
        ui.messages.clear();
        load();
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        ASSERT_EQ(form->LstVwSkillEffect.count(), packages::SkillEffectTableSize);
        EXPECT_EQ(form->LstVwSkillEffect.columns().size(), 8u);
        for (int n = 0; n < packages::SkillEffectTableSize; ++n) {
            const forms::ListItem &row = form->LstVwSkillEffect.item(n);
            ASSERT_EQ(row.Caption, std::to_string(n));
            ASSERT_EQ(row.SubItems, (std::vector<std::string>{"效果" + std::to_string(n), "说明", "N = 1", "F = 0.5",
                                                              "S = ab", "V = a", "M = a"}));
            ASSERT_NE(form->SkillEffectTable[static_cast<std::size_t>(n)], nullptr);
            ASSERT_EQ(form->SkillEffectTable[static_cast<std::size_t>(n)]->SkillEffectIndex, n);
        }
    }
}

// An item of thousands of parameters on either page: a column per
// parameter, "参数1" on, each 120 wide and resizable between 100 and 300,
// after the page's own columns as they were, and its every cell. On the
// effect page only the items it takes count: one numbered beyond the table
// adds no column.
TEST_F(LargePackages, AWideItemShowsEveryColumnAndCell)
{
    constexpr std::size_t Wide = 3000;
    const std::string params = GeneratedData::wideParams(static_cast<int>(Wide));
    struct Page {
        const char *name;
        forms::ListView &list;
        std::size_t fixed;  // the page's own columns
        std::size_t cells;  // the sub-items before the parameters
        std::function<void()> open;
    };
    const Page pages[] = {
        {"the effect page", form->LstVwSkillEffect, 3, 2,
         [&] {
             writeEffects(EffectPackageXml(
                 "<SkillEffectItem><SkillEffectIndex>1</SkillEffectIndex><SkillEffectName>宽</SkillEffectName>"
                 "<Params>" +
                 params +
                 "</Params></SkillEffectItem>"
                 "<SkillEffectItem><SkillEffectIndex>60000</SkillEffectIndex><SkillEffectName>外</SkillEffectName>"
                 "<Params>" +
                 GeneratedData::wideParams(static_cast<int>(Wide) + 10) + "</Params></SkillEffectItem>"));
             form->LoadEffectPackages();
             EXPECT_EQ(ui.messages,
                       std::vector<std::string>{"无法加载特技效果编号大于60000的特技效果, ID = 60000"});
         }},
        {"the custom-package page", form->LstVwCMItems, 1, 0,
         [&] {
             addPackage("Wide", GeneratedData::wideCustomPackage(static_cast<int>(Wide)));
             openPackage("Wide");
             EXPECT_TRUE(ui.messages.empty());
         }},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.name);
        const std::vector<forms::ListColumn> own = page.list.columns();
        ASSERT_EQ(own.size(), page.fixed);
        ui.messages.clear();
        page.open();
        const std::vector<forms::ListColumn> &columns = page.list.columns();
        ASSERT_EQ(columns.size(), page.fixed + Wide);
        EXPECT_TRUE(std::equal(own.begin(), own.end(), columns.begin()));
        ASSERT_EQ(page.list.count(), 1);
        const std::vector<std::string> &cells = page.list.item(0).SubItems;
        ASSERT_EQ(cells.size(), page.cells + Wide);
        for (std::size_t j = 0; j < Wide; ++j) {
            ASSERT_EQ(columns[page.fixed + j], (forms::ListColumn{"参数" + std::to_string(j + 1), 120, 0, 100, 300}));
            ASSERT_EQ(cells[page.cells + j], WideCell(j));
        }
    }
}

// A file beyond the size the loaders read is refused unread by each of them,
// its size and the limit in the words; the other packages load.
TEST_F(LargePackages, AFileBeyondTheLimitIsRefusedWithItsSize)
{
    constexpr std::uintmax_t Beyond = (std::uintmax_t{256} << 20) + 1;
    const auto tooLarge = [](const std::filesystem::path &file) {
        return "文件过大 " + file.string() + "：大小 268435457 字节，超过包文件的上限 268435456 字节（256 MiB）";
    };
    // A sparse file: its size without its bytes.
    const auto grow = [](const std::filesystem::path &file) { std::filesystem::resize_file(file, Beyond); };

    const std::filesystem::path original = dir / "effect-conf" / "OriginalEffect.vcp";
    writeEffects(EffectPackageXml(""), EffectPackageXml("<SkillEffectItem><SkillEffectIndex>3</SkillEffectIndex>"
                                                        "<SkillEffectName>c</SkillEffectName></SkillEffectItem>"));
    grow(original);
    EXPECT_EQ(form->LoadEffectPackages(), std::vector<std::string>{original.string()});
    EXPECT_EQ(ui.errors, std::vector<std::string>{tooLarge(original)});
    ASSERT_EQ(form->LstVwSkillEffect.count(), 1);
    ui.errors.clear();
    form->SpBtnEffectRefreshClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{tooLarge(original)});
    EXPECT_EQ(form->LstVwSkillEffect.count(), 1);

    // Opened, and applied after it grew.
    const std::filesystem::path big = dir / "customize" / "Big.vcp";
    addPackage("Big", "");
    grow(big);
    ui.messages.clear();
    openPackage("Big");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"读取自定义配置文件失败！" + tooLarge(big) + "。"});
    EXPECT_EQ(form->LstVwCMItems.count(), 0);

    addPackage("Grows", CustomPackageXml("<CustomModifyItem><Caption>a</Caption><Enabled>true</Enabled><Params>" +
                                         NumberParam("p", "500000", 2, 7) + "</Params></CustomModifyItem>"));
    openPackage("Grows");
    ASSERT_EQ(form->LstVwCMItems.count(), 1);
    const std::filesystem::path grows = dir / "customize" / "Grows.vcp";
    grow(grows);
    ui.messages.clear();
    form->BtnCustomizeApplyClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].substr(0, ui.messages[0].find('\n')),
              "读取自定义配置文件失败！" + tooLarge(grows) + "。");
    EXPECT_TRUE(form->memory.log().empty());
}
