/* Found before libjpeg's own jpeglib.h in the Windows build. The framework reads libjpeg inside
   a namespace of its own and uses that namespace's `boolean`; libjpeg's Windows configuration
   declares none once windows.h has declared a global one (in rpcndr.h), so it is declared here,
   the same type, inside the framework's namespace. */
#if defined(__cplusplus) && defined(__RPCNDR_H__)
typedef unsigned char boolean;
#endif
#include_next <jpeglib.h>
