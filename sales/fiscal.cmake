# The fiscal printer driver takes its Polish letter rows and literals from Tesselkit.
target_link_libraries(krx_sales PUBLIC tesselkit)
