int a;

x = ; //!erro
