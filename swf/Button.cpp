#include "swf/Button.h"

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

void FButtonRecord::Write(FOutputStream& stream) const {
    stream.WriteU8(states & 0x0F);
    stream.WriteU16(characterId);
    stream.WriteU16(depth);
    matrix.Write(stream);
    colorTransform.Write(stream);
}

std::uint16_t FButtonCondAction::Condition(int event, int keyCode) {
    // Only events 1-9 have a bit: 512 >> 0 would read as the key code 1.
    const unsigned bit = event >= 1 && event <= 9 ? 512u >> event : 0u;
    return static_cast<std::uint16_t>(bit | (static_cast<unsigned>(keyCode) & 0x7F) << 9);
}

void FTagDefineButtonBase::AddRecord(std::uint8_t states, std::uint16_t characterId, std::uint16_t depth,
                                     const FMatrix& matrix, const FAlphaTransform& colorTransform) {
    records_.push_back(std::make_unique<FButtonRecord>(states, characterId, depth, matrix, colorTransform));
}

void FTagDefineButtonBase::AddRecordAt(std::uint8_t states, std::uint16_t characterId, std::uint16_t depth,
                                       int x, int y, const FAlphaTransform& colorTransform) {
    AddRecord(states, characterId, depth, FMatrix(x, y), colorTransform);
}

std::unique_ptr<FTagDefineButton2> FTagDefineButton2::Create(bool trackAsMenu) {
    return std::unique_ptr<FTagDefineButton2>(new FTagDefineButton2(trackAsMenu));
}

void FTagDefineButton2::AddCondAction(const FActionList& actions, int event, int keyCode) {
    condActions_.push_back({actions, FButtonCondAction::Condition(event, keyCode)});
}

void FTagDefineButton2::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU8(trackAsMenu ? 1 : 0);
    FOutputStream records;
    for (const auto& r : records_) r->Write(records);
    records.WriteU8(0);
    const std::size_t actionOffset = records.GetLength() + 2;
    if (actionOffset > 0xFFFF)
        throw ErrorSWF(L"Button records longer than 65,533 bytes",
                       VEX_WHERE("swf::FTagDefineButton2::Write"));
    body.WriteU16(condActions_.empty() ? 0 : actionOffset);
    body.Append(records);
    for (std::size_t i = 0; i < condActions_.size(); ++i) {
        FButtonCondAction& c = condActions_[i];
        if (i + 1 < condActions_.size()) {
            FOutputStream local;
            local.WriteU16(c.condition);
            c.actions.Write(local);
            local.WriteU8(kActionEnd);
            const std::size_t size = local.GetLength() + 2;
            if (size > 0xFFFF)
                throw ErrorSWF(L"Button action longer than 65,533 bytes",
                               VEX_WHERE("swf::FTagDefineButton2::Write"));
            body.WriteU16(size);
            body.Append(local);
        } else {
            body.WriteU16(0);
            body.WriteU16(c.condition);
            c.actions.Write(body);
            body.FlushBits();
            body.WriteU8(kActionEnd);
        }
    }
    FDefTag::WriteTag(stream, body);
}

}  // namespace swf
