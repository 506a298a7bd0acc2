#pragma once

#include <string>

namespace vexlo {

// The four registers of the processor's identification leaf 1 (EAX, EBX, ECX, EDX),
// each as a signed decimal number, written one after the other; "0" where the
// processor has no such instruction. Never throws.
std::u16string GetCpuId();

// The same text for given register values.
std::u16string CpuIdText(unsigned eax, unsigned ebx, unsigned ecx, unsigned edx);

}  // namespace vexlo
