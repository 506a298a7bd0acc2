/*
 * Produces the processor identification text; where the cpuid header is not available, the text is
 * "0".
 */
#include "cpu_id.h"

#include <cstdint>

#include "text.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define VEXLO_HAVE_CPUID 1
#endif

namespace vexlo {

std::u16string CpuIdText(unsigned eax, unsigned ebx, unsigned ecx, unsigned edx) {
  std::u16string text;
  // The casts make registers with the top bit set print as negative numbers, with no separators
  // between the four.
  for (unsigned reg : {eax, ebx, ecx, edx}) text += DecimalText(static_cast<int32_t>(reg));
  return text;
}

std::u16string GetCpuId() {
#ifdef VEXLO_HAVE_CPUID
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return CpuIdText(eax, ebx, ecx, edx);
#endif
  return u"0";
}

}  // namespace vexlo
