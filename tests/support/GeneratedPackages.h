// Generated program data of any size, for the tests and benchmarks of the
// package pages' settings at scale: the three effect packages with effects of
// every parameter type, custom packages, and the skill-effect and package-order
// elements of a settings file as the save writes them, with values that wait
// for effects and packages that did not load.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The numbers are spread so that the list, sorted by number, interleaves the
// three packages, and the waiting values stand between the loaded ones.
struct GeneratedData {
    int effects = 60;   // loaded: the even numbers 0, 2, ... 2 * (effects - 1)
    int waiting = 0;    // waiting: the odd numbers 1, 3, ... 2 * waiting - 1
    int packages = 10;  // custom packages "pkg<k>", k = 0 ... packages - 1
    // Every effect package holds every loaded effect, its description naming
    // the package ("说明<which>"): the later package's item replaces the
    // earlier one's.
    bool sameNumbers = false;

    // Effect package `which` (0 Original, 1 Additional, 2 Customize): the
    // loaded effects n with n / 2 % 3 == which (all of them with
    // sameNumbers), each with a Number, a Float, a String, a ValueList and a
    // MultiCheck parameter, in that order.
    std::string effectPackage(int which) const
    {
        std::string xml = effectPackageHead(which);
        const std::string description = sameNumbers ? "说明" + std::to_string(which) : "说明";
        for (int k = sameNumbers ? 0 : which; k < effects; k += sameNumbers ? 1 : 3)
            xml += effectItem(2 * k, k, description);
        return xml + EffectPackageTail;
    }

    // An effect package of the numbers 0 ... count - 1, every one of them,
    // each as effectPackage's (count 60000: every number an effect may
    // have, 57.8 MB).
    static std::string everyNumberPackage(int count)
    {
        std::string xml = effectPackageHead(0);
        for (int n = 0; n < count; ++n)
            xml += effectItem(n, n, "说明");
        return xml + EffectPackageTail;
    }

    // `count` parameters "p1" ... "p<count>", of the five types in turn, as
    // an effect's, each at an address of its own.
    static std::string wideParams(int count)
    {
        std::string params;
        for (int j = 0; j < count; ++j)
            params += typedParam(j % 5, "p" + std::to_string(j + 1), hex(0x8B0000 + 8 * static_cast<unsigned>(j)));
        return params;
    }
    // An effect package of one effect, number 1, with wideParams(count).
    static std::string wideEffectPackage(int count)
    {
        return effectPackageHead(0) +
               "<SkillEffectItem><SkillEffectIndex>1</SkillEffectIndex><SkillEffectName>宽</SkillEffectName><Params>" +
               wideParams(count) + "</Params></SkillEffectItem>" + EffectPackageTail;
    }
    // A custom package of one item, "宽", with wideParams(count).
    static std::string wideCustomPackage(int count)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CustomModifyPackage><PackageName>宽</PackageName>"
               "<CustomModifyItems><CustomModifyItem><Caption>宽</Caption><Enabled>true</Enabled><Params>" +
               wideParams(count) + "</Params></CustomModifyItem></CustomModifyItems></CustomModifyPackage>";
    }

    // The file names of the custom packages, in the folder "customize".
    std::vector<std::string> packageFiles() const
    {
        std::vector<std::string> files;
        for (int k = 0; k < packages; ++k)
            files.push_back(packageName(k) + ".vcp");
        return files;
    }
    static std::string packageName(int k) { return "pkg" + std::to_string(k); }

    // The automatic packages of the settings file, number 1 first: every
    // other package from the last one down, a name that waits for its
    // package after every third of them.
    std::vector<std::string> autoOrder() const
    {
        std::vector<std::string> names;
        for (int k = packages - 1, taken = 0; k >= 0; k -= 2, ++taken) {
            names.push_back(packageName(k));
            if (taken % 3 == 2)
                names.push_back("gone" + std::to_string(k));
        }
        return names;
    }

    // The values of effect n's parameters the settings file holds, other
    // than its package's, by attribute ("prop0" ... "prop4").
    using Values = std::vector<std::pair<std::string, std::string>>;
    static Values effectValues(int n)
    {
        static const char *const floats[] = {"1.5", "2.25", "0.125", "99.75"};
        static const char *const bits[] = {"000", "011", "110", "101"};
        return {{"prop0", std::to_string(n % 30000)},
                {"prop1", floats[n % 4]},
                {"prop2", "v" + std::to_string(n % 1000)},
                {"prop3", std::to_string(n % 3)},
                {"prop4", bits[n % 4]}};
    }

    // The effect n's child as the save writes it, with values other than
    // its package's.
    static std::string effectChild(int n)
    {
        std::string child = "    <SkillEffect" + std::to_string(n);
        for (const auto &[name, value] : effectValues(n))
            child += " " + name + "=\"" + value + "\"";
        return child + " />\n";
    }

    // Values waiting for every loaded effect, as a settings load leaves them
    // for effects that did not load: those of the settings file, but every
    // seventh effect's Number beyond its maximum (30000), which does not fit.
    std::map<int, Values> waitingForLoaded() const
    {
        std::map<int, Values> waiting;
        for (int k = 0; k < effects; ++k) {
            Values values = effectValues(2 * k);
            if (k % 7 == 3)
                values[0].second = std::to_string(30001 + k);
            waiting.emplace(2 * k, std::move(values));
        }
        return waiting;
    }

    // The elements SkillEffect and CMPAutoOrder of the file the save writes
    // for this data: loaded and waiting effects by number, the automatic
    // packages the highest number first.
    std::string settingsElements() const
    {
        std::string text = "  <SkillEffect>\n";
        const int last = std::max(2 * effects - 1, 2 * waiting - 1);
        for (int n = 0; n <= last; ++n)
            if ((n % 2 == 0 && n / 2 < effects) || (n % 2 == 1 && n / 2 < waiting))
                text += effectChild(n);
        text += "  </SkillEffect>\n";
        const std::vector<std::string> order = autoOrder();
        if (order.empty())
            return text + "  <CMPAutoOrder />\n";
        text += "  <CMPAutoOrder>\n";
        for (std::size_t m = order.size(); m > 0; --m)
            text += "    <Order" + std::to_string(m) + ">" + order[m - 1] + "</Order" + std::to_string(m) + ">\n";
        return text + "  </CMPAutoOrder>\n";
    }
    // A settings file of those two elements alone.
    std::string settingsFile() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n" + settingsElements() + "</Config>\n";
    }

    // The program folder `dir` with the three effect packages, the custom
    // packages (empty ones) and the settings file "s.varn".
    void install(const std::filesystem::path &dir) const
    {
        std::filesystem::create_directories(dir / "effect-conf");
        std::filesystem::create_directories(dir / "customize");
        const char *files[] = {"OriginalEffect.vcp", "AdditionalEffect.vcp", "CustomizeEffect.vcp"};
        for (int k = 0; k < 3; ++k)
            std::ofstream(dir / "effect-conf" / files[k], std::ios::binary) << effectPackage(k);
        for (const std::string &file : packageFiles())
            std::ofstream(dir / "customize" / file, std::ios::binary) << "<P/>";
        std::ofstream(dir / "s.varn", std::ios::binary) << settingsFile();
    }

    // An effect configuration file (*.veft) of the loaded effects, values
    // other than the settings file's.
    std::vector<std::string> effectConfigLines() const
    {
        std::vector<std::string> lines;
        for (int k = 0; k < effects; ++k)
            lines.push_back(std::to_string(2 * k) + ":" + std::to_string(k % 20000) + ",3.5,w,2,110,");
        return lines;
    }

private:
    static constexpr const char *EffectPackageTail = "</SkillEffectItems></SkillEffectPackage>";
    static std::string effectPackageHead(int which)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SkillEffectPackage><PackageName>G" +
               std::to_string(which) + "</PackageName><SkillEffectItems>";
    }
    // Parameter `type` of the five: a Number, a Float, a String, a
    // ValueList and a MultiCheck.
    static std::string typedParam(int type, const std::string &name, const std::string &at)
    {
        switch (type) {
        case 0:
            return param(name, at, 2, "Number", "<Value>1</Value><Min>0</Min><Max>30000</Max>");
        case 1:
            return param(name, at, 4, "Float", "<Value>0.5</Value><Min>0</Min><Max>100</Max>");
        case 2:
            return param(name, at, 8, "String", "<Value>ab</Value>");
        case 3:
            return param(name, at, 1, "ValueList",
                         "<Value>0</Value><ValueList><Item name=\"a\">00</Item><Item name=\"b\">01</Item>"
                         "<Item name=\"c\">02</Item></ValueList>");
        default:
            return param(name, at, 1, "MultiCheck",
                         "<CheckList><Item name=\"a\">1</Item><Item name=\"b\">2</Item><Item name=\"c\">4</Item>"
                         "</CheckList>");
        }
    }
    // Effect n with the five parameters "N", "F", "S", "V" and "M", at the
    // k-th address.
    static std::string effectItem(int n, int k, const std::string &description)
    {
        const std::string at = hex(0x8B0000 + 0x20 * static_cast<unsigned>(k));
        std::string params;
        for (int type = 0; type < 5; ++type)
            params += typedParam(type, std::string(1, "NFSVM"[type]), at);
        return "<SkillEffectItem><SkillEffectIndex>" + std::to_string(n) + "</SkillEffectIndex><SkillEffectName>效果" +
               std::to_string(n) + "</SkillEffectName><SkillEffectDescription>" + description +
               "</SkillEffectDescription><Params>" + params + "</Params></SkillEffectItem>";
    }
    static std::string hex(unsigned value)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (int shift = 20; shift >= 0; shift -= 4)
            text += digits[(value >> shift) & 0xF];
        return text;
    }
    static std::string param(const std::string &name, const std::string &address, int length, const std::string &type,
                             const std::string &body)
    {
        return "<Param><Name>" + name + "</Name><Address>" + address + "</Address><Length>" + std::to_string(length) +
               "</Length><Type>" + type + "</Type>" + body + "</Param>";
    }
};

}  // namespace testsupport
