# The fiscal printer driver takes its Polish letter rows and literals from
# Tesselkit; the receipt lines come from the company's options over SQL.
target_link_libraries(krx_sales PUBLIC tesselkit krx_app)
