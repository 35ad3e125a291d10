/*
 * Fills the key sets that input fields accept. It also hands out the loaded-chromatogram slots,
 * and base::required throws when CreateWorkObjects has not made them.
 */
#include "measurement/core/program/ProgramContext.h"

#include "base/Precondition.h"

namespace measurement {

void BuildKeySets(ProgramContext& ctx) {
    // Backspace's character code. Both sets accept it so a field can still delete.
    constexpr char kBackspace = 8;
    for (char c = '0'; c <= '9'; ++c) {
        ctx.KeySetDigits.insert(c);
        ctx.KeySetDecimal.insert(c);
    }
    ctx.KeySetDigits.insert(kBackspace);
    ctx.KeySetDecimal.insert(',');
    ctx.KeySetDecimal.insert('.');
    ctx.KeySetDecimal.insert(kBackspace);
}

ChromSlots chromSlotsOf(const ProgramContext& ctx) {
    return {base::required(ctx.ChromImage, "ChromImage"), base::required(ctx.MethodEngine, "MethodEngine")};
}

}  // namespace measurement
