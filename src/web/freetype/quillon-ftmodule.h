/*
 * The FreeType modules of the page's module (tools/build-web.sh): the TrueType driver
 * with its tables, names and the two outline renderers, in FreeType's own order. The
 * page draws only the TrueType fonts it ships, which FreeType hints with their own
 * instructions; the other drivers, the auto-hinter and the PostScript hinters would
 * only make the module larger and slower to start.
 */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
