/*
 * Turns the text of a machine file into a MachineConfig. Load reads the file and passes its text
 * to Parse, which trims each line, splits it into key and value and hands them to Apply. Apply
 * checks the value and either writes it to the configuration or gives a reason, which Parse puts
 * after the line number and key. Parse fills a copy and assigns it only at the end, so a bad line
 * leaves the caller's configuration as it was.
 */
#include "platform/machine/core/MachineFile.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/card/pcmcia/CardModels.h"

namespace ZorMachine
{

namespace
{

// The line accessories a card of this family takes.
const char* const kAccessories[] = {"QKM-1021-1-1.0", "QKM-1021-1-1.0-P1", "QKM-1074-1-1.0",
                                    "QKM-1074-1-1.0-P1"};

// Room of the identity memory regions, the terminating zero included.
constexpr std::size_t kSerialRoom = 32;
// With the terminating zero counted, 15 characters fit.
constexpr std::size_t kShortTextRoom = 16;
constexpr std::size_t kUserStringRoom = 32;

// Ties a key to the string field it fills, through a pointer to member, so that one loop in Apply
// serves all the free-text keys and their length checks.
struct TextKey
{
    const char* name;
    std::string MachineConfig::*field;
    std::size_t room;
};

const TextKey kTextKeys[] = {
    {"serial-number", &MachineConfig::serialNumber, kSerialRoom},
    {"firmware-build", &MachineConfig::firmwareBuild, kShortTextRoom},
    {"cis-revision", &MachineConfig::cisRevision, kShortTextRoom},
    {"user-string", &MachineConfig::userString, kUserStringRoom},
};

// Cuts blanks, tabs and carriage returns from both ends, so a file with CRLF line ends reads the
// same. A text made only of these gives an empty string.
std::string Trim(const std::string& text)
{
    const std::size_t nFirst = text.find_first_not_of(" \t\r");
    if (nFirst == std::string::npos)
    {
        return std::string();
    }
    const std::size_t nLast = text.find_last_not_of(" \t\r");
    return text.substr(nFirst, nLast - nFirst + 1);
}

// Takes plain decimal digits only; a sign, a unit or an inner blank is refused, and *pnMs is then
// left alone.
bool ParseMilliseconds(const std::string& value, std::uint32_t* pnMs)
{
    // At most nine digits, so the largest value, 999999999, fits in 32 bits.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 9)
    {
        return false;
    }
    *pnMs = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    return true;
}

// Sets the one flag that the value names and clears none, so several fault lines add up.
bool ParseFault(const std::string& value, MachineConfig* pConfig)
{
    for (std::uint32_t i = 0; i < kDspCount; ++i)
    {
        // "dsp1-core-dead" matches in the second round and sets abDspCoreDead[1]; "dsp2-core-dead"
        // matches in no round and ends as an unknown fault.
        const std::string dsp = "dsp" + std::to_string(i);
        if (value == dsp + "-core-dead")
        {
            pConfig->abDspCoreDead[i] = true;
            return true;
        }
        if (value == dsp + "-kernel-silent")
        {
            pConfig->abDspKernelSilent[i] = true;
            return true;
        }
        if (value == dsp + "-host-interrupt-stuck")
        {
            pConfig->abDspHostInterruptStuck[i] = true;
            return true;
        }
    }
    if (value == "card-gone" || value == "card-absent")
    {
        (value == "card-gone" ? pConfig->bCardGone : pConfig->bCardAbsent) = true;
        return true;
    }
    return false;
}

// One key's value into the configuration; false with the reason.
bool Apply(const std::string& key, const std::string& value, MachineConfig* pConfig, std::string* pReason)
{
    if (key == "card")
    {
        // Needed only for the lookup, which checks the part number; the configuration keeps the
        // text.
        ZorCard::CardModel model;
        if (!ZorCard::CardModels::FromPartNumber(value.c_str(), &model))
        {
            *pReason = "unknown part number \"" + value + "\"";
            return false;
        }
        pConfig->partNumber = value;
        return true;
    }
    for (const TextKey& textKey : kTextKeys)
    {
        if (key == textKey.name)
        {
            // The room includes the terminating zero, so a serial number of 31 characters passes
            // and one of 32 is refused. An empty value passes too.
            if (value.size() >= textKey.room)
            {
                *pReason = "longer than " + std::to_string(textKey.room - 1) + " characters";
                return false;
            }
            pConfig->*textKey.field = value;
            return true;
        }
    }
    if (key == "accessory")
    {
        for (const char* pszAccessory : kAccessories)
        {
            if (value == pszAccessory)
            {
                pConfig->accessory = value;
                return true;
            }
        }
        *pReason = "unknown accessory \"" + value + "\"";
        return false;
    }
    if (key == "lines")
    {
        if (value == "open" || value == "looped" || value == "crossed")
        {
            // The test above lets only three words through, so the last branch can only mean
            // crossed.
            pConfig->wiring = value == "open"     ? LineWiring::Open
                              : value == "looped" ? LineWiring::Looped
                                                  : LineWiring::Crossed;
            return true;
        }
        *pReason = "expected open, looped or crossed, not \"" + value + "\"";
        return false;
    }
    if (key == "clock")
    {
        if (value == "real-time" || value == "virtual")
        {
            pConfig->clock = value == "virtual" ? ClockMode::Virtual : ClockMode::RealTime;
            return true;
        }
        *pReason = "expected real-time or virtual, not \"" + value + "\"";
        return false;
    }
    if (key == "fault")
    {
        if (!ParseFault(value, pConfig))
        {
            *pReason = "unknown fault \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (key == "removal-at-ms" || key == "reinsertion-after-ms")
    {
        std::uint32_t nMs = 0;
        if (!ParseMilliseconds(value, &nMs))
        {
            *pReason = "expected a number of milliseconds, not \"" + value + "\"";
            return false;
        }
        (key == "removal-at-ms" ? pConfig->nRemovalAtMs : pConfig->nReinsertionAfterMs) = nMs;
        return true;
    }
    *pReason = "unknown key";
    return false;
}

} // namespace

bool MachineFile::Parse(const std::string& text, MachineConfig* pConfig, std::string* pError)
{
    // Keys that the text does not give keep the values the caller passed in.
    MachineConfig config = *pConfig;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string line;
    // Skipped lines are counted too, so the number in a message is the line's place in the file.
    for (unsigned nLine = 1; std::getline(lines, line); ++nLine)
    {
        const std::string content = Trim(line);
        // The comment signs count only at the start of a line: "user-string = a;b" gives the value
        // "a;b".
        if (content.empty() || content[0] == ';' || content[0] == '#')
        {
            continue;
        }
        const std::string where = "line " + std::to_string(nLine);
        // The first '=' splits the line, so a value may hold further ones: "user-string = a=b"
        // gives "a=b".
        const std::size_t nEquals = content.find('=');
        if (nEquals == std::string::npos)
        {
            *pError = where + ": expected \"key = value\"";
            return false;
        }
        const std::string key = Trim(content.substr(0, nEquals));
        const std::string value = Trim(content.substr(nEquals + 1));
        // The test for "fault" comes first, so that key never enters the set and may repeat. For
        // other keys a failed insert means a repeat, and the reason set here keeps Apply from
        // running.
        std::string reason = key != "fault" && !seen.insert(key).second ? "given twice" : "";
        if (!reason.empty() || !Apply(key, value, &config, &reason))
        {
            *pError = where + ", key \"" + key + "\": " + reason;
            return false;
        }
    }
    *pConfig = config;
    return true;
}

bool MachineFile::Load(const std::string& hostPath, MachineConfig* pConfig, std::string* pError)
{
    std::ifstream file(hostPath);
    if (!file)
    {
        *pError = "cannot read the file";
        return false;
    }
    std::stringstream text;
    // An empty file puts nothing into the stream; Parse then succeeds and changes nothing.
    text << file.rdbuf();
    return Parse(text.str(), pConfig, pError);
}

} // namespace ZorMachine
