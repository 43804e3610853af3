int a;
//!xlink-erro
